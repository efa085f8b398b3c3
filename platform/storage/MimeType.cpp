/*
 * Holds a checked MIME type as text plus a status, and guesses types for files, names and raw
 * bytes. SetTo stores text after IsValid accepts it, and the guessing functions deliver their
 * answers through it too. For a file, the name's extension is tried first; an unknown extension
 * leads to reading the first bytes and matching them against signatures, with a generic type as
 * the last resort. The lookup helpers return null for "not known", which leaves the choice of
 * fallback to their caller.
 */
#include <MimeType.h>

#include <EntryRef.h>
#include <File.h>

#include <strings.h>

#include <cstring>

namespace {

constexpr const char* kUnknownType = "application/octet-stream";

struct ExtensionType {
    const char* extension;
    const char* type;
};

// Extensions are listed without their dot and are compared without regard to case.
constexpr ExtensionType kExtensionTypes[] = {
    {"wav", "audio/x-wav"},   {"aif", "audio/x-aiff"},  {"aiff", "audio/x-aiff"},
    {"aifc", "audio/x-aiff"}, {"au", "audio/basic"},    {"snd", "audio/basic"},
    {"flac", "audio/flac"},   {"ogg", "audio/ogg"},     {"oga", "audio/ogg"},
    {"opus", "audio/ogg"},    {"mp3", "audio/mpeg"},    {"caf", "audio/x-caf"},
    {"w64", "audio/x-w64"},   {"rf64", "audio/x-rf64"}, {"voc", "audio/x-voc"},
    {"sd2", "audio/x-sd2"},   {"avr", "audio/x-avr"},   {"htk", "audio/x-htk"},
    {"iff", "audio/x-svx"},   {"svx", "audio/x-svx"},   {"mat", "audio/x-mat"},
    {"mpc", "audio/x-mpc"},   {"m1a", "audio/mpeg"},    {"paf", "audio/x-paf"},
    {"pvf", "audio/x-pvf"},   {"sds", "audio/x-sds"},   {"sf", "audio/x-ircam"},
    {"wve", "audio/x-wve"},   {"xi", "audio/x-xi"},     {"htm", "text/html"},
    {"html", "text/html"},    {"txt", "text/plain"},    {"png", "image/png"},
};

// A signature: these bytes at this offset.
struct Signature {
    size_t offset;
    const char* bytes;
    // The length is given explicitly because a signature may contain zero bytes, as the Wave64 one
    // does, where strlen would stop early.
    size_t length;
};

struct ContentType {
    Signature first;
    Signature second;
    const char* type;
};

// With length 0 at offset 0 this matches any input, so it fills the second slot of formats that
// one signature identifies.
constexpr Signature kNothing = {0, "", 0};

// Sony Wave64 begins with the GUID of its "riff" chunk.
constexpr char kWave64Riff[] = "riff\x2e\x91\xcf\x11\xa5\xd6\x28\xdb\x04\xc1\x00\x00";

// Both signatures of a row must match, and the first such row wins. The container formats need the
// second one: "RIFF" at 0 is followed by a four-byte size, and "WAVE" at 8 tells a wave file from
// other RIFF files.
constexpr ContentType kContentTypes[] = {
    {{0, "RIFF", 4}, {8, "WAVE", 4}, "audio/x-wav"},
    {{0, "RF64", 4}, {8, "WAVE", 4}, "audio/x-rf64"},
    {{0, kWave64Riff, 16}, kNothing, "audio/x-w64"},
    {{0, "FORM", 4}, {8, "AIFF", 4}, "audio/x-aiff"},
    {{0, "FORM", 4}, {8, "AIFC", 4}, "audio/x-aiff"},
    {{0, ".snd", 4}, kNothing, "audio/basic"},
    {{0, "fLaC", 4}, kNothing, "audio/flac"},
    {{0, "OggS", 4}, kNothing, "audio/ogg"},
    {{0, "caff", 4}, kNothing, "audio/x-caf"},
    {{0, "Creative Voice File\x1a", 20}, kNothing, "audio/x-voc"},
    {{0, "ID3", 3}, kNothing, "audio/mpeg"},
    {{0, "\x89PNG\r\n\x1a\n", 8}, kNothing, "image/png"},
};

// The first bytes of a file looked at when its name says nothing.
constexpr size_t kSniffLength = 64;

// Characters that RFC 2045 keeps out of type names, besides spaces and controls.
constexpr const char* kSpecialCharacters = "()<>@,;:\\\"/[]?=";

bool IsValidName(const std::string& name) {
    if (name.empty())
        return false;
    for (char character : name) {
        unsigned char code = static_cast<unsigned char>(character);
        // The unsigned value matters here: where char is signed, bytes from 0x80 up would be
        // negative and count as controls rather than reach the 0x7f test.
        if (code <= ' ' || code >= 0x7f || strchr(kSpecialCharacters, character) != nullptr)
            return false;
    }
    return true;
}

const char* TypeForExtension(const char* filename) {
    // The folder part is cut off first, so that a dot in a folder name is not taken for an
    // extension: "/a.wav/readme" has none, while "/a/b.tar.WAV" gives "WAV".
    const char* leaf = strrchr(filename, '/');
    leaf = leaf != nullptr ? leaf + 1 : filename;
    const char* dot = strrchr(leaf, '.');
    if (dot == nullptr)
        return nullptr;
    for (const ExtensionType& entry : kExtensionTypes) {
        if (strcasecmp(dot + 1, entry.extension) == 0)
            return entry.type;
    }
    return nullptr;
}

bool Matches(const uint8* bytes, size_t length, const Signature& signature) {
    // The length test comes first, so bytes past the end of a short input are not read; a null
    // buffer of length 0 fails here for every first signature.
    return signature.offset + signature.length <= length &&
           memcmp(bytes + signature.offset, signature.bytes, signature.length) == 0;
}

// An MPEG audio frame header: eleven set sync bits, a version and layer that exist, and a
// bit rate and sample rate index that are not the reserved ones.
bool IsMpegFrame(const uint8* bytes, size_t length) {
    if (length < 4 || bytes[0] != 0xff || (bytes[1] & 0xe0) != 0xe0)
        return false;
    // For example, ff fb 90 passes: 0xfb gives version 3 and layer 1, 0x90 gives bit rate index 9
    // and sample rate index 0. AAC in ADTS framing has similar sync bits but layer 0, so it is
    // turned down.
    bool version_exists = ((bytes[1] >> 3) & 0x03) != 0x01;
    bool layer_exists = ((bytes[1] >> 1) & 0x03) != 0x00;
    bool bit_rate_valid = (bytes[2] >> 4) != 0x0f;
    bool sample_rate_valid = ((bytes[2] >> 2) & 0x03) != 0x03;
    return version_exists && layer_exists && bit_rate_valid && sample_rate_valid;
}

const char* TypeForContent(const uint8* bytes, size_t length) {
    for (const ContentType& entry : kContentTypes) {
        if (Matches(bytes, length, entry.first) && Matches(bytes, length, entry.second))
            return entry.type;
    }
    // The frame header is a few bits rather than a distinct text, so it is tried after every
    // signature has failed.
    return IsMpegFrame(bytes, length) ? "audio/mpeg" : nullptr;
}

} // namespace

BMimeType::BMimeType(const char* new_type) {
    SetTo(new_type);
}

status_t BMimeType::SetTo(const char* new_type) {
    Unset();
    if (new_type == nullptr)
        return B_NO_INIT;
    if (!IsValid(new_type))
        return status = B_BAD_VALUE;
    type = new_type;
    return status = B_OK;
}

void BMimeType::Unset() {
    type.clear();
    status = B_NO_INIT;
}

const char* BMimeType::Type() const {
    return status == B_OK ? type.c_str() : nullptr;
}

bool BMimeType::IsValid(const char* text) {
    // The limit counts the final NUL, so an accepted type fits a buffer of B_MIME_TYPE_LENGTH
    // bytes.
    if (text == nullptr || strlen(text) >= B_MIME_TYPE_LENGTH)
        return false;
    std::string whole = text;
    size_t slash = whole.find('/');
    if (slash == std::string::npos)
        return IsValidName(whole);
    // Splitting at the first slash leaves a second one in the subtype, where IsValidName refuses
    // it; "audio/" fails too, as its subtype is empty.
    return IsValidName(whole.substr(0, slash)) && IsValidName(whole.substr(slash + 1));
}

bool BMimeType::IsSupertypeOnly() const {
    // The status test is needed because an unset type is stored as empty text, which has no slash
    // either.
    return status == B_OK && type.find('/') == std::string::npos;
}

status_t BMimeType::GetSupertype(BMimeType* supertype) const {
    if (supertype == nullptr)
        return B_BAD_VALUE;
    if (status != B_OK)
        return status;
    size_t slash = type.find('/');
    if (slash == std::string::npos)
        return B_BAD_VALUE;
    // The substring is a separate copy that lives until SetTo returns, so supertype may be this
    // same object.
    return supertype->SetTo(type.substr(0, slash).c_str());
}

bool BMimeType::operator==(const BMimeType& other) const {
    return *this == other.Type();
}

bool BMimeType::operator==(const char* other) const {
    // An object without a valid type equals null, and so equals another such object, whose Type()
    // is null.
    if (status != B_OK || other == nullptr)
        return status != B_OK && other == nullptr;
    return strcasecmp(type.c_str(), other) == 0;
}

status_t BMimeType::GuessMimeType(const entry_ref* file, BMimeType* result) {
    if (file == nullptr || file->name == nullptr || result == nullptr)
        return B_BAD_VALUE;
    // A known extension settles the type without opening the file, so this works even for an entry
    // that does not exist yet.
    if (const char* known = TypeForExtension(file->name))
        return result->SetTo(known);

    BFile reader(file, B_READ_ONLY);
    if (reader.InitCheck() != B_OK)
        return reader.InitCheck();
    uint8 bytes[kSniffLength];
    // A file shorter than the buffer gives a smaller count, and an empty one gives 0, which ends
    // as the generic type. Open and read errors are returned with the result left as it was.
    ssize_t length = reader.ReadAt(0, bytes, sizeof(bytes));
    if (length < 0)
        return status_t(length);
    return GuessMimeType(bytes, int32(length), result);
}

status_t BMimeType::GuessMimeType(const char* filename, BMimeType* result) {
    if (filename == nullptr || result == nullptr)
        return B_BAD_VALUE;
    const char* known = TypeForExtension(filename);
    return result->SetTo(known != nullptr ? known : kUnknownType);
}

status_t BMimeType::GuessMimeType(const void* buffer, int32 length, BMimeType* result) {
    if ((buffer == nullptr && length > 0) || length < 0 || result == nullptr)
        return B_BAD_VALUE;
    const char* known = TypeForContent(static_cast<const uint8*>(buffer), size_t(length));
    return result->SetTo(known != nullptr ? known : kUnknownType);
}
