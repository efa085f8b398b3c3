#pragma once

#include <MediaDefs.h>
#include <MediaFormats.h>

#include <ctime>
#include <string>
#include <vector>

// A document with unsaved changes kept when a signal (SIGTERM at logout, Ctrl+C in a terminal)
// ended the editor and nobody was there to be asked: its samples in an ordinary sound file (CAF,
// 32-bit floats straight from the sample memory, the document's rate and channels), and beside
// it a record, a flattened message, that names the original file and keeps what the sound file
// cannot: the exact rate, the document's own sample format and resolution, its file's format and
// channels, and when it was kept. Both live in "Recovery" in the editor's data folder, mode 0600.
//
// At the next start each kept document is offered (RecoveryOffers): Open makes it the document,
// changed and titled as its file but with no file, so that saving asks where to put it; Discard
// removes it. An editor holds a kept document locked while it offers it, so that two editors
// starting at once never offer the same one.
class RecoveryFile {
public:
    static constexpr const char* kFolderName = "Recovery";
    static constexpr const char* kRecordEnding = ".record";
    static constexpr const char* kSamplesEnding = ".caf";

    // Keeps the pool's document. Shows nothing: the error goes to the caller.
    static status_t Keep();
    // The records in the folder, oldest first.
    static std::vector<std::string> KeptRecords();
    // Whether the pool holds a document: one to keep, and one that opening must not replace.
    static bool HasDocument();

    explicit RecoveryFile(const std::string& record_path);
    ~RecoveryFile();
    RecoveryFile(const RecoveryFile&) = delete;
    RecoveryFile& operator=(const RecoveryFile&) = delete;

    // Locks the kept document and reads its record; false when another editor holds it or the
    // record is damaged (said on standard error; the files stay).
    bool Claim();
    // Makes it the document; true when it was loaded, and then its files are removed (kept
    // should its samples fail to read back exactly).
    bool Open();
    void Discard();

    // The original file's name, or "UNTITLED" translated for a document that had none.
    std::string DocumentName() const;
    time_t KeptAt() const { return kept_at; }
    std::string SamplesPath() const;

private:
    bool ReadRecord();
    bool ReadExactSamples();
    void ApplyRecord() const;

    std::string record_path;
    int descriptor = -1;
    std::string samples_name;
    std::string document_path;
    time_t kept_at = 0;
    float frequency = 0;
    int32 sample_bits = 0;
    media_format format;
    media_file_format file_format;
    int32 file_channels = 0;
};
