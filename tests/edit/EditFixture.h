#pragma once

#include "app/CommonPool.h"

#include <ResourceLimits.h>
#include <ShownAlert.h>
#include <TempFolder.h>
#include <WindowDriver.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

// `count` samples, each different from its neighbours.
std::vector<float> Ramp(int64 count);

// A document in the pool made of a few known samples, a temporary folder of its own as the
// preferences' temp_dir, and the clipboard and the undo history opened there afresh.
class EditTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Makes the temporary folder the preferences' temp_dir and opens the clipboard and the
    // undo history in it again.
    void UseTempDir(const std::string& folder);
    // A document of interleaved samples; the view shows all of it and nothing is selected.
    void SetDocument(int32 channels, const std::vector<float>& samples);
    void Select(int64 first, int64 last, int32 selection = BOTH);
    // The document's samples, interleaved.
    std::vector<float> Samples() const;
    // A clip written straight into the clipboard file, as another instance may have left it.
    void WriteClip(int32 channels, const std::vector<float>& samples, float frequency = 22050,
                   int32 bits = 8);
    std::string ClipFile() const { return temp.File("VexoClipBoard"); }

    // Runs the action in a thread of its own, presses the default button of the alert it shows
    // and returns the alert's text; "" when no alert came.
    std::string AlertDuring(const std::function<void()>& action);

    SettingsHome home;
    TempFolder temp;
};
