/*
 * Maps live loopers to their ports through one mutex-guarded list, searched from the front by
 * address or by token. Callers receive a shared pointer, so a port found here stays usable after
 * Remove drops the entry.
 */
#include <LooperRegistry.h>

#include <LooperPort.h>

LooperRegistry& LooperRegistry::Default() {
    static LooperRegistry* registry = new LooperRegistry;
    return *registry;
}

std::shared_ptr<LooperPort> LooperRegistry::Add(BLooper* looper, int32 code_capacity) {
    std::lock_guard guard(mutex);
    // The token is drawn under the mutex, so two loopers added at once cannot get the same one.
    auto port = std::make_shared<LooperPort>(next_token++, code_capacity);
    entries.push_back({looper, port});
    return port;
}

void LooperRegistry::Remove(const BLooper* looper) {
    std::lock_guard guard(mutex);
    std::erase_if(entries, [looper](const Entry& entry) { return entry.looper == looper; });
}

std::shared_ptr<LooperPort> LooperRegistry::PortOf(const BLooper* looper) const {
    std::lock_guard guard(mutex);
    for (const Entry& entry : entries) {
        if (entry.looper == looper)
            return entry.port;
    }
    return nullptr;
}

std::shared_ptr<LooperPort> LooperRegistry::PortFor(int32 token, BLooper** looper) const {
    std::lock_guard guard(mutex);
    for (const Entry& entry : entries) {
        if (entry.port->Token() == token) {
            // Written only on a match; unlike the port, the looper itself is not kept alive by
            // this.
            if (looper != nullptr)
                *looper = entry.looper;
            return entry.port;
        }
    }
    return nullptr;
}

int32 LooperRegistry::CountLoopers() const {
    std::lock_guard guard(mutex);
    return int32(entries.size());
}

BLooper* LooperRegistry::LooperAt(int32 index) const {
    std::lock_guard guard(mutex);
    // Removing a looper moves later ones down, so an index may name another looper on the next
    // call.
    if (index < 0 || index >= int32(entries.size()))
        return nullptr;
    return entries[size_t(index)].looper;
}
