#pragma once

#include <SupportDefs.h>

#include <vector>

// A stream of bytes.
class BDataIO {
public:
    virtual ~BDataIO() = default;
    virtual ssize_t Read(void* buffer, size_t size) = 0;
    virtual ssize_t Write(const void* buffer, size_t size) = 0;
};

// A stream with a position; Read and Write go through ReadAt and WriteAt.
class BPositionIO : public BDataIO {
public:
    ssize_t Read(void* buffer, size_t size) override;
    ssize_t Write(const void* buffer, size_t size) override;

    virtual ssize_t ReadAt(off_t position, void* buffer, size_t size) = 0;
    virtual ssize_t WriteAt(off_t position, const void* buffer, size_t size) = 0;
    virtual off_t Seek(off_t position, uint32 seek_mode) = 0;
    virtual off_t Position() const = 0;
    virtual status_t SetSize(off_t size);
    virtual status_t GetSize(off_t* size) const;
};

// Bytes held in memory, growing as they are written.
class BMallocIO : public BPositionIO {
public:
    ssize_t ReadAt(off_t position, void* buffer, size_t size) override;
    ssize_t WriteAt(off_t position, const void* buffer, size_t size) override;
    off_t Seek(off_t position, uint32 seek_mode) override;
    off_t Position() const override { return position; }
    status_t SetSize(off_t size) override;
    status_t GetSize(off_t* size) const override;

    const void* Buffer() const { return bytes.data(); }
    size_t BufferLength() const { return bytes.size(); }

private:
    std::vector<uint8> bytes;
    off_t position = 0;
};

// Reading from a fixed block of memory that the caller owns.
class BMemoryIO : public BPositionIO {
public:
    BMemoryIO(const void* buffer, size_t length);
    ssize_t ReadAt(off_t position, void* buffer, size_t size) override;
    ssize_t WriteAt(off_t position, const void* buffer, size_t size) override;
    off_t Seek(off_t position, uint32 seek_mode) override;
    off_t Position() const override { return position; }
    status_t GetSize(off_t* size) const override;

private:
    const uint8* bytes;
    size_t length;
    off_t position = 0;
};
