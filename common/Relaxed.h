#pragma once

#include <atomic>
#include <type_traits>

// A value shared between the sound player's real-time thread and the other threads without a
// lock: every read and write is a relaxed atomic one, which keeps each access whole and costs no
// more than a plain one. It reads and assigns like the plain value.
template <typename T> class Relaxed {
public:
    constexpr Relaxed(T initial = T()) : value(initial) {}
    Relaxed(const Relaxed& other) : value(other.load()) {}
    Relaxed& operator=(const Relaxed& other) {
        store(other.load());
        return *this;
    }
    Relaxed& operator=(T new_value) {
        store(new_value);
        return *this;
    }

    operator T() const { return load(); }
    T operator->() const requires std::is_pointer_v<T> { return load(); }
    T load() const { return value.load(std::memory_order_relaxed); }
    void store(T new_value) { value.store(new_value, std::memory_order_relaxed); }
    // For a value that publishes what was written before it (a hook and its cookie): the
    // reader that acquires it sees those writes.
    void store_release(T new_value) { value.store(new_value, std::memory_order_release); }
    T load_acquire() const { return value.load(std::memory_order_acquire); }

    // Read, change and write back: not one atomic step, which the fields do not need, as each
    // has one writer at a time. Pointers step by elements, numbers by their own type.
    template <typename Delta> Relaxed& operator+=(Delta delta) {
        store(load() + delta);
        return *this;
    }
    template <typename Delta> Relaxed& operator-=(Delta delta) {
        store(load() - delta);
        return *this;
    }
    Relaxed& operator++() { return *this += 1; }
    Relaxed& operator--() { return *this -= 1; }
    T operator++(int) {
        T old = load();
        store(old + 1);
        return old;
    }
    T operator--(int) {
        T old = load();
        store(old - 1);
        return old;
    }

private:
    std::atomic<T> value;
};
