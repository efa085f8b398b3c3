#include <NodeInfo.h>

#include <TypeConstants.h>

#include <Node.h>

#include <cstring>

namespace {

constexpr const char* kTypeAttribute = "BEOS:TYPE";

} // namespace

BNodeInfo::BNodeInfo(BNode* node) {
    SetTo(node);
}

status_t BNodeInfo::SetTo(BNode* new_node) {
    node = nullptr;
    status = B_BAD_VALUE;
    if (new_node != nullptr && new_node->InitCheck() == B_OK) {
        node = new_node;
        status = B_OK;
    }
    return status;
}

status_t BNodeInfo::GetType(char* type) const {
    if (type == nullptr)
        return B_BAD_VALUE;
    if (status != B_OK)
        return status;
    ssize_t size = node->ReadAttr(kTypeAttribute, B_MIME_STRING_TYPE, 0, type, B_MIME_TYPE_LENGTH);
    if (size < 0)
        return status_t(size);
    // A stored type may come from another program without the terminating NUL, or be too long.
    size_t length = strnlen(type, size_t(size));
    if (length >= B_MIME_TYPE_LENGTH)
        return B_BAD_DATA;
    type[length] = '\0';
    return B_OK;
}

// Removing a type the node does not have leaves it as asked, so that is no error.
status_t BNodeInfo::SetType(const char* type) {
    if (status != B_OK)
        return status;
    if (type == nullptr) {
        status_t result = node->RemoveAttr(kTypeAttribute);
        return result == B_ENTRY_NOT_FOUND ? B_OK : result;
    }
    size_t length = strlen(type);
    if (length >= B_MIME_TYPE_LENGTH)
        return B_BAD_VALUE;
    ssize_t written = node->WriteAttr(kTypeAttribute, B_MIME_STRING_TYPE, 0, type, length + 1);
    return written < 0 ? status_t(written) : B_OK;
}
