/*
 * Implements positioned byte streams over memory, one growable and one read-only. Sequential Read
 * and Write take the current position, hand the work to ReadAt or WriteAt and then seek past the
 * bytes done, so a subclass supplies only the positioned calls and the seek state. Reads at or
 * past the end return 0, and failures come back as negative status codes.
 */
#include <DataIO.h>

#include <cstdio>
#include <cstring>

namespace {

// The position a seek asks for, or -1 when it lies before the start.
off_t SeekTarget(off_t current, off_t end, off_t offset, uint32 seek_mode) {
    // A mode that is neither SEEK_CUR nor SEEK_END counts from the start.
    off_t base = seek_mode == SEEK_CUR ? current : seek_mode == SEEK_END ? end : 0;
    off_t target = base + offset;
    return target < 0 ? -1 : target;
}

} // namespace

ssize_t BPositionIO::Read(void* buffer, size_t size) {
    off_t position = Position();
    ssize_t done = ReadAt(position, buffer, size);
    // An error or the end of the data leaves the position where it was.
    if (done > 0)
        Seek(position + done, SEEK_SET);
    return done;
}

ssize_t BPositionIO::Write(const void* buffer, size_t size) {
    off_t position = Position();
    ssize_t done = WriteAt(position, buffer, size);
    if (done > 0)
        Seek(position + done, SEEK_SET);
    return done;
}

status_t BPositionIO::SetSize(off_t) {
    return B_ERROR;
}

status_t BPositionIO::GetSize(off_t* size) const {
    if (size == nullptr)
        return B_BAD_VALUE;
    *size = 0;
    return B_ERROR;
}

ssize_t BMallocIO::ReadAt(off_t at, void* buffer, size_t size) {
    if (at < 0 || buffer == nullptr)
        return B_BAD_VALUE;
    // This test must come before the subtraction below, which would wrap round for a position past
    // the end. With 10 bytes held, reading 5 at position 8 yields 2.
    if (size_t(at) >= bytes.size())
        return 0;
    size_t available = min_c(size, bytes.size() - size_t(at));
    memcpy(buffer, bytes.data() + at, available);
    return ssize_t(available);
}

ssize_t BMallocIO::WriteAt(off_t at, const void* buffer, size_t size) {
    if (at < 0 || buffer == nullptr)
        return B_BAD_VALUE;
    // Writing past the end grows the block first, and resize fills the gap with zeros: with 4
    // bytes held, 2 bytes written at 6 make the size 8 and leave bytes 4 and 5 zero. Growing can
    // move the storage, so a pointer from Buffer must be fetched again afterwards.
    if (size_t(at) + size > bytes.size())
        bytes.resize(size_t(at) + size);
    memcpy(bytes.data() + at, buffer, size);
    return ssize_t(size);
}

off_t BMallocIO::Seek(off_t offset, uint32 seek_mode) {
    off_t target = SeekTarget(position, off_t(bytes.size()), offset, seek_mode);
    if (target < 0)
        return B_BAD_VALUE;
    // A position past the end is accepted; reads there return 0.
    position = target;
    return position;
}

status_t BMallocIO::SetSize(off_t size) {
    if (size < 0)
        return B_BAD_VALUE;
    // The position is not adjusted, so after shrinking it can lie past the end.
    bytes.resize(size_t(size));
    return B_OK;
}

status_t BMallocIO::GetSize(off_t* size) const {
    if (size == nullptr)
        return B_BAD_VALUE;
    *size = off_t(bytes.size());
    return B_OK;
}

// A null buffer is given length 0, so reads end at once and never touch the pointer.
BMemoryIO::BMemoryIO(const void* buffer, size_t length)
    : bytes(static_cast<const uint8*>(buffer)), length(buffer != nullptr ? length : 0) {}

ssize_t BMemoryIO::ReadAt(off_t at, void* buffer, size_t size) {
    if (at < 0 || buffer == nullptr)
        return B_BAD_VALUE;
    if (size_t(at) >= length)
        return 0;
    size_t available = min_c(size, length - size_t(at));
    memcpy(buffer, bytes + at, available);
    return ssize_t(available);
}

ssize_t BMemoryIO::WriteAt(off_t, const void*, size_t) {
    return B_NOT_ALLOWED;
}

off_t BMemoryIO::Seek(off_t offset, uint32 seek_mode) {
    off_t target = SeekTarget(position, off_t(length), offset, seek_mode);
    if (target < 0)
        return B_BAD_VALUE;
    position = target;
    return position;
}

status_t BMemoryIO::GetSize(off_t* size) const {
    if (size == nullptr)
        return B_BAD_VALUE;
    *size = off_t(length);
    return B_OK;
}
