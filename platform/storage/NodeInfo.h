#pragma once

#include <StorageDefs.h>

class BNode;

// The MIME type of a node, kept in its "BEOS:TYPE" attribute (on Linux "user.mime_type").
class BNodeInfo {
public:
    BNodeInfo() = default;
    BNodeInfo(BNode* node);
    BNodeInfo(const BNodeInfo&) = delete;
    BNodeInfo& operator=(const BNodeInfo&) = delete;

    // The node must stay open for as long as this object is used.
    status_t SetTo(BNode* node);
    status_t InitCheck() const { return status; }

    // Copies the type into a buffer of B_MIME_TYPE_LENGTH bytes; B_ENTRY_NOT_FOUND when the node
    // has none.
    status_t GetType(char* type) const;
    // Stores the type; a null type removes it.
    status_t SetType(const char* type);

private:
    BNode* node = nullptr;
    status_t status = B_NO_INIT;
};
