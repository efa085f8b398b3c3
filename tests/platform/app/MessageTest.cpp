/*
 * Checks how a BMessage stores typed fields, turns them into bytes and reads them back, from
 * intact or damaged input. EveryType and ExpectEveryType form a pair: one fills a message with
 * known values, the other looks for the same values, directly or after a round trip through
 * Flattened. The damage tests start from good bytes and change copies of them. Unflatten must then
 * refuse the bytes and leave the target alone, while UnflattenSalvaging replaces the target with
 * whatever is still whole.
 */
#include <Message.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

std::vector<char> Flattened(const BMessage& message) {
    // Flatten gets exactly as much room as FlattenedSize promises, so a size reported too small
    // shows up as a failure here.
    std::vector<char> bytes(size_t(message.FlattenedSize()));
    EXPECT_EQ(message.Flatten(bytes.data(), ssize_t(bytes.size())), B_OK);
    return bytes;
}

// Every name, type and value here is repeated in ExpectEveryType, so the two must be changed
// together. Negative numbers would reveal a lost sign, and the int64 needs more than 32 bits, so a
// value cut to 32 bits would not compare equal.
BMessage EveryType() {
    BMessage message('pref');
    message.AddBool("bool", true);
    message.AddInt8("int8", -5);
    message.AddInt16("int16", -300);
    message.AddInt32("int32", 123456);
    message.AddInt64("int64", -(int64(1) << 40));
    message.AddFloat("float", 0.85f);
    message.AddDouble("double", 1.0 / 3.0);
    message.AddString("string", "English");
    message.AddPoint("point", BPoint(1.5f, -2));
    message.AddRect("rect", BRect(50, 50, 800, 600));
    message.AddPointer("pointer", &message);
    entry_ref ref;
    // The path is split into directory and name: the reader expects "/tmp" and "some file.wav",
    // with the space kept.
    get_ref_for_path("/tmp/some file.wav", &ref);
    message.AddRef("refs", &ref);
    BMessage inner('innr');
    inner.AddString("deep", "value");
    message.AddMessage("message", &inner);
    const uint8 raw[4] = {1, 2, 3, 4};
    message.AddData("RGBColor", B_RGB_COLOR_TYPE, raw, 4);
    return message;
}

// A failed ASSERT leaves only this function, so the calling test goes on after it. The pointer
// field is not checked here, as its value depends on the message that was built.
void ExpectEveryType(const BMessage& message) {
    bool bool_value = false;
    int8 int8_value = 0;
    int16 int16_value = 0;
    int32 int32_value = 0;
    int64 int64_value = 0;
    float float_value = 0;
    double double_value = 0;
    const char* string_value = nullptr;
    BPoint point;
    BRect rect;
    entry_ref ref;
    BMessage inner;
    const void* raw = nullptr;
    ssize_t raw_size = 0;
    EXPECT_EQ(message.what, uint32('pref'));
    ASSERT_EQ(message.FindBool("bool", &bool_value), B_OK);
    EXPECT_TRUE(bool_value);
    ASSERT_EQ(message.FindInt8("int8", &int8_value), B_OK);
    EXPECT_EQ(int8_value, -5);
    ASSERT_EQ(message.FindInt16("int16", &int16_value), B_OK);
    EXPECT_EQ(int16_value, -300);
    ASSERT_EQ(message.FindInt32("int32", &int32_value), B_OK);
    EXPECT_EQ(int32_value, 123456);
    ASSERT_EQ(message.FindInt64("int64", &int64_value), B_OK);
    EXPECT_EQ(int64_value, -(int64(1) << 40));
    ASSERT_EQ(message.FindFloat("float", &float_value), B_OK);
    // Exact comparison is right for the floating point values: they are stored and copied, never
    // recalculated, so every bit must survive.
    EXPECT_EQ(float_value, 0.85f);
    ASSERT_EQ(message.FindDouble("double", &double_value), B_OK);
    EXPECT_EQ(double_value, 1.0 / 3.0);
    ASSERT_EQ(message.FindString("string", &string_value), B_OK);
    EXPECT_STREQ(string_value, "English");
    ASSERT_EQ(message.FindPoint("point", &point), B_OK);
    EXPECT_EQ(point, BPoint(1.5f, -2));
    ASSERT_EQ(message.FindRect("rect", &rect), B_OK);
    EXPECT_EQ(rect, BRect(50, 50, 800, 600));
    ASSERT_EQ(message.FindRef("refs", &ref), B_OK);
    EXPECT_STREQ(ref.name, "some file.wav");
    EXPECT_STREQ(ref.directory_path(), "/tmp");
    ASSERT_EQ(message.FindMessage("message", &inner), B_OK);
    EXPECT_EQ(inner.what, uint32('innr'));
    EXPECT_TRUE(inner.HasString("deep"));
    ASSERT_EQ(message.FindData("RGBColor", B_RGB_COLOR_TYPE, &raw, &raw_size), B_OK);
    EXPECT_EQ(raw_size, 4);
    EXPECT_EQ(static_cast<const uint8*>(raw)[3], 4);
}

} // namespace

TEST(BMessage, HoldsEveryFieldType) {
    ExpectEveryType(EveryType());
}

TEST(BMessage, FlattensAndUnflattensEveryFieldType) {
    BMessage original = EveryType();
    std::vector<char> bytes = Flattened(original);
    BMessage copy;
    ASSERT_EQ(copy.Unflatten(bytes.data(), bytes.size()), B_OK);
    ExpectEveryType(copy);
    void* pointer = nullptr;
    ASSERT_EQ(copy.FindPointer("pointer", &pointer), B_OK);
    EXPECT_EQ(pointer, &original);
}

TEST(BMessage, IgnoresBytesAfterItsEnd) {
    BMessage message('pref');
    message.AddInt32("short", 1);
    std::vector<char> bytes = Flattened(message);
    // The message has to find its end from its own bytes, not from the buffer's length. The 100
    // extra bytes must not turn into fields.
    bytes.insert(bytes.end(), 100, 'x');
    BMessage copy;
    ASSERT_EQ(copy.Unflatten(bytes.data(), bytes.size()), B_OK);
    EXPECT_EQ(copy.CountNames(B_ANY_TYPE), 1);

    BMemoryIO stream(bytes.data(), bytes.size());
    BMessage from_stream;
    ASSERT_EQ(from_stream.Unflatten(&stream), B_OK);
    // The stream must stop right behind the message, so that whatever follows it can be read next.
    EXPECT_EQ(stream.Position(), message.FlattenedSize());
}

TEST(BMessage, IndexedValuesAndInfo) {
    BMessage message;
    // Stores 0, 10 and 20 under one name, so index 2 gives 20 and index 3 is the first one out of
    // range.
    for (int32 value = 0; value < 3; value++)
        message.AddInt32("IkbKey", value * 10);
    message.AddString("IkbID", "FILE_NEW");
    int32 value = -1;
    EXPECT_EQ(message.FindInt32("IkbKey", 2, &value), B_OK);
    EXPECT_EQ(value, 20);
    EXPECT_EQ(message.FindInt32("IkbKey", 3, &value), B_BAD_INDEX);
    EXPECT_EQ(value, 20) << "a failed Find leaves its output alone";

    type_code type = 0;
    int32 count = 0;
    EXPECT_EQ(message.GetInfo("IkbKey", &type, &count), B_OK);
    EXPECT_EQ(type, B_INT32_TYPE);
    EXPECT_EQ(count, 3);
    const char* name = nullptr;
    // The index counts only fields of the type asked for: IkbID was added second but is string
    // field 0.
    EXPECT_EQ(message.GetInfo(B_STRING_TYPE, 0, &name, &type, &count), B_OK);
    EXPECT_STREQ(name, "IkbID");
    EXPECT_EQ(message.CountNames(B_ANY_TYPE), 2);
    EXPECT_EQ(message.CountNames(B_STRING_TYPE), 1);

    // Removing a value moves the later ones down, so 10 is now found at index 0.
    EXPECT_EQ(message.RemoveData("IkbKey", 0), B_OK);
    EXPECT_EQ(message.FindInt32("IkbKey", 0, &value), B_OK);
    EXPECT_EQ(value, 10);
    EXPECT_EQ(message.RemoveName("IkbKey"), B_OK);
    EXPECT_FALSE(message.HasInt32("IkbKey"));
    message.MakeEmpty();
    EXPECT_TRUE(message.IsEmpty());
}

TEST(BMessage, TypedAccessFailsCleanly) {
    BMessage message;
    message.AddInt32("value", 7);
    float float_value = 0;
    // A name that exists with another type and a name that does not exist give different errors,
    // so callers can tell them apart.
    EXPECT_EQ(message.FindFloat("value", &float_value), B_BAD_TYPE);
    EXPECT_EQ(message.FindFloat("missing", &float_value), B_NAME_NOT_FOUND);
    // The first value fixes the type of a name; a float can neither join nor replace an int32.
    EXPECT_EQ(message.AddFloat("value", 1.0f), B_BAD_TYPE);
    EXPECT_EQ(message.ReplaceFloat("value", 1.0f), B_BAD_TYPE);
    EXPECT_EQ(message.ReplaceInt32("missing", 1), B_NAME_NOT_FOUND);
    // The name holds a single value, at index 0. Replacing at index 1 must fail rather than
    // append.
    EXPECT_EQ(message.ReplaceInt32("value", 1, 1), B_BAD_INDEX);
    EXPECT_EQ(message.ReplaceInt32("value", 9), B_OK);
    int32 value = 0;
    message.FindInt32("value", &value);
    EXPECT_EQ(value, 9);
    EXPECT_EQ(message.AddInt32("", 1), B_BAD_VALUE);
    // A flattened name is preceded by its length in one byte, which cannot count to 256.
    EXPECT_EQ(message.AddInt32(std::string(256, 'n').c_str(), 1), B_BAD_VALUE);
    EXPECT_EQ(message.AddString("text", static_cast<const char*>(nullptr)), B_BAD_VALUE);
}

TEST(BMessage, RefusesMalformedBytes) {
    BMessage valid('pref');
    valid.AddString("Language_Name", "English");
    valid.AddInt32("keep_free", 500);
    const std::vector<char> good = Flattened(valid);

    struct Case {
        const char* what;
        std::vector<char> bytes;
    };
    // Overwrites bytes in a copy of the good ones. The length stays the same, so only the patched
    // value can be the cause of a refusal.
    auto patched = [&good](size_t offset, std::vector<char> patch) {
        std::vector<char> bytes = good;
        std::copy(patch.begin(), patch.end(), bytes.begin() + long(offset));
        return bytes;
    };
    // The patches go by the position of each value: magic at 0, version at 4, total size at 8,
    // field count at 16 and the first name's length at 20. The cut after 12 bytes therefore ends
    // inside the header. Low bytes come first, so the patched field count reads as 2147483647, far
    // more than the buffer could hold.
    std::vector<Case> cases = {
        {"empty", {}},
        {"garbage", std::vector<char>(64, '\x7f')},
        {"header only", std::vector<char>(good.begin(), good.begin() + 12)},
        {"truncated by one byte", std::vector<char>(good.begin(), good.end() - 1)},
        {"wrong magic", patched(0, {'X'})},
        {"wrong version", patched(4, {9})},
        {"total size beyond the buffer", patched(8, {'\xff', '\xff', 0, 0})},
        {"huge field count", patched(16, {'\xff', '\xff', '\xff', '\x7f'})},
        {"string without its terminating zero", patched(good.size() - 28, {'x'})},
        {"zero-length name", patched(20, {0})},
    };
    for (const Case& test_case : cases) {
        // The target starts with a code and a field of its own, so that a reader which changes it
        // before finding the damage is caught. Any error code will do.
        BMessage message('keep');
        message.AddInt32("kept", 1);
        EXPECT_NE(message.Unflatten(test_case.bytes.data(), test_case.bytes.size()), B_OK)
            << test_case.what;
        EXPECT_EQ(message.what, uint32('keep')) << test_case.what;
        EXPECT_TRUE(message.HasInt32("kept")) << "a failed Unflatten changes nothing";
    }
}

TEST(BMessage, RefusesTooDeeplyNestedMessages) {
    BMessage message('deep');
    // Each round wraps the message so far in a new one, which ends with 41 messages inside each
    // other. Flattening them still works; reading them back must stop at a limit instead of
    // recursing as deep as the bytes ask.
    for (int level = 0; level < 40; level++) {
        BMessage outer('deep');
        outer.AddMessage("inner", &message);
        message = outer;
    }
    std::vector<char> bytes = Flattened(message);
    BMessage copy;
    EXPECT_EQ(copy.Unflatten(bytes.data(), bytes.size()), B_BAD_DATA);
}

// A salvaging read keeps every field that is still whole: those before the damage, the values of
// a field up to a damaged one, and the fields after it where a whole field begins again. What it
// keeps flattens into a message that reads whole. A changed type code leaves the message whole:
// only its reader can tell the value is not what it stored.
TEST(BMessage, SalvagesTheWholeFieldsOfDamagedBytes) {
    BMessage valid('pref');
    valid.AddString("first", "before");
    valid.AddInt32("numbers", 1);
    valid.AddInt32("numbers", 2);
    valid.AddInt32("numbers", 3);
    valid.AddRect("frame", BRect(1, 2, 3, 4));
    valid.AddString("last", "after");
    const std::vector<char> good = Flattened(valid);
    // Searches for the length byte together with the name and returns the position of that byte,
    // where the field starts. For "first" it looks for a 5 followed by the five letters.
    auto offset_of = [&good](const char* name) {
        const std::string bytes(good.begin(), good.end());
        return size_t(bytes.find(char(strlen(name)) + std::string(name)));
    };
    // Flipping bits is sure to change the byte, whatever it held, while writing a fixed value
    // might leave it as it was.
    auto flipped = [&good](size_t offset, uint8 bits) {
        std::vector<char> bytes = good;
        bytes[offset] = char(uint8(bytes[offset]) ^ bits);
        return bytes;
    };
    // Names what must survive: the field names in order, and how many of the numbers can still be
    // read as int32.
    struct Case {
        const char* what;
        std::vector<char> bytes;
        status_t result;
        std::vector<std::string> kept;
        int32 numbers;
    };
    const size_t numbers = offset_of("numbers");
    // Damage to the third number costs only that value, so its field stays with 2. The changed
    // type keeps the field's name but leaves no int32 to read, hence 0 with B_OK. Flipping 0x02 in
    // the length of "frame" turns 5 into 7, which loses that field while "last" is found again
    // behind it.
    const Case cases[] = {
        {"intact", good, B_OK, {"first", "numbers", "frame", "last"}, 3},
        {"the magic", flipped(0, 0x01), B_BAD_DATA, {"first", "numbers", "frame", "last"}, 3},
        {"the total size", flipped(9, 0x01), B_BAD_DATA, {"first", "numbers", "frame", "last"}, 3},
        {"the size of the first value",
         flipped(offset_of("first") + 11, 0x80),
         B_BAD_DATA,
         {"numbers", "frame", "last"},
         3},
        {"the size of the third number",
         flipped(numbers + 8 + 10 + 16, 0x01),
         B_BAD_DATA,
         {"first", "numbers", "frame", "last"},
         2},
        {"the type of the numbers",
         flipped(numbers + 8, 0x01),
         B_OK,
         {"first", "numbers", "frame", "last"},
         0},
        {"the length of a name",
         flipped(offset_of("frame"), 0x02),
         B_BAD_DATA,
         {"first", "numbers", "last"},
         3},
        {"cut inside the last field",
         std::vector<char>(good.begin(), good.end() - 3),
         B_BAD_DATA,
         {"first", "numbers", "frame"},
         3},
        {"nothing but garbage", std::vector<char>(64, '\x7f'), B_BAD_DATA, {}, 0},
        {"shorter than a header",
         std::vector<char>(good.begin(), good.begin() + 12),
         B_BAD_DATA,
         {},
         0},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        BMessage message;
        // This old field must be gone afterwards in every case, even when nothing could be
        // salvaged; the list of kept names would show it.
        message.AddInt32("old", 1);
        EXPECT_EQ(message.UnflattenSalvaging(test.bytes.data(), test.bytes.size()), test.result);
        std::vector<std::string> kept;
        const char* name = nullptr;
        for (int32 index = 0; message.GetInfo(B_ANY_TYPE, index, &name, nullptr) == B_OK; index++)
            kept.push_back(name);
        EXPECT_EQ(kept, test.kept);
        int32 count = 0;
        message.GetInfo("numbers", static_cast<type_code*>(nullptr), &count);
        // GetInfo counts the values whatever their type, so HasInt32 decides whether they count as
        // numbers at all.
        EXPECT_EQ(message.HasInt32("numbers") ? count : 0, test.numbers);
        const std::vector<char> again = Flattened(message);
        BMessage reread;
        EXPECT_EQ(reread.Unflatten(again.data(), again.size()), B_OK);
        EXPECT_EQ(reread.CountNames(B_ANY_TYPE), int32(test.kept.size()));
    }
}
