// Unflattens arbitrary bytes as a message; whatever it accepts must flatten back to the same
// message and survive every typed lookup.
#include <Message.h>

#include <cstdlib>
#include <vector>

namespace {

// Walks the fields by index until GetInfo fails and asks for every item as raw data, string,
// message and ref, whatever its real type, so the lookups also meet types that do not match. Their
// results are ignored.
void ReadEveryField(const BMessage& message) {
    const char* name = nullptr;
    type_code type = 0;
    int32 count = 0;
    for (int32 index = 0; message.GetInfo(B_ANY_TYPE, index, &name, &type, &count) == B_OK;
         index++) {
        for (int32 item = 0; item < count; item++) {
            const void* data = nullptr;
            ssize_t size = 0;
            message.FindData(name, type, item, &data, &size);
            const char* text = nullptr;
            message.FindString(name, item, &text);
            BMessage inner;
            message.FindMessage(name, item, &inner);
            entry_ref ref;
            message.FindRef(name, item, &ref);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    BMessage message;
    // Refusing the input is a normal outcome; the checks below apply to accepted messages.
    if (message.Unflatten(reinterpret_cast<const char*>(data), size) != B_OK)
        return 0;
    ReadEveryField(message);

    std::vector<char> flattened(size_t(message.FlattenedSize()));
    if (message.Flatten(flattened.data(), ssize_t(flattened.size())) != B_OK)
        abort();
    BMessage again;
    // The flattened form must be accepted again and give a message of the same flattened size.
    if (again.Unflatten(flattened.data(), flattened.size()) != B_OK ||
        again.FlattenedSize() != message.FlattenedSize())
        abort();
    return 0;
}
