/*
 * Checks that BVolume reports plausible figures for a device found through a file's ref, and
 * refuses devices that do not exist.
 */
#include <EntryRef.h>
#include <Volume.h>

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/sysmacros.h>

TEST(VolumeTest, MeasuresTheVolumeOfATemporaryFile) {
    TempFolder folder;
    entry_ref ref;
    // The file is never created; the ref still carries the device number that the volume needs.
    ASSERT_EQ(get_ref_for_path(folder.File("work file").c_str(), &ref), B_OK);
    BVolume volume(ref.device);
    ASSERT_EQ(volume.InitCheck(), B_OK);
    EXPECT_EQ(volume.Device(), ref.device);
    off_t free_bytes = volume.FreeBytes();
    off_t capacity = volume.Capacity();
    EXPECT_GT(free_bytes, 0);
    // Free space changes while the test runs, so limits are checked and not exact figures.
    EXPECT_GE(capacity, free_bytes);
    EXPECT_FALSE(volume.IsReadOnly());
    EXPECT_EQ(volume, BVolume(ref.device));
}

TEST(VolumeTest, UnknownDevicesAreRefused) {
    BVolume unset;
    EXPECT_EQ(unset.InitCheck(), B_NO_INIT);
    EXPECT_EQ(unset.FreeBytes(), B_NO_INIT);
    EXPECT_EQ(unset.Capacity(), B_NO_INIT);
    EXPECT_EQ(BVolume(dev_t(-1)).InitCheck(), B_BAD_VALUE);
    EXPECT_EQ(BVolume(makedev(4000, 4000)).InitCheck(), B_ENTRY_NOT_FOUND);

    struct stat root;
    ASSERT_EQ(stat("/", &root), 0);
    // A volume that failed for an unknown device can be set again and then works.
    BVolume volume(makedev(4000, 4000));
    EXPECT_EQ(volume.SetTo(root.st_dev), B_OK);
    EXPECT_GT(volume.Capacity(), 0);
}
