#include "model/EventArena.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <sys/mman.h>
#include <unistd.h>

namespace {

constexpr size_t kCacheLine = 64;

} // namespace

std::shared_ptr<EventArena> EventArena::Create(size_t entries)
{
    if (entries == 0 || entries > (std::numeric_limits<size_t>::max() - kLargePage) / sizeof(TaskEvent))
        return nullptr;
    const size_t size = (entries * sizeof(TaskEvent) + kCacheLine - 1) / kCacheLine * kCacheLine;
    const size_t whole = (size + kLargePage - 1) / kLargePage * kLargePage; // as aligned_alloc asks
    void* block = std::aligned_alloc(kLargePage, whole);
    if (!block)
        return nullptr;
    // Large pages where the room fills them; the rest of the last one on
    // small pages, taken only as far as the lists reach (a large page is
    // taken whole, which would cost up to 2 MB more than the room).
    const size_t large = size / kLargePage * kLargePage;
    char* const base = static_cast<char*>(block);
#if defined(MADV_HUGEPAGE) && defined(MADV_NOHUGEPAGE)
    if (large > 0)
        madvise(base, large, MADV_HUGEPAGE); // hints: failure is harmless
    if (whole > large)
        madvise(base + large, whole - large, MADV_NOHUGEPAGE);
#endif
    return std::shared_ptr<EventArena>(new EventArena(block, size));
}

EventArena::~EventArena()
{
    std::free(m_block);
}

TaskEvent* EventArena::Take(size_t entries)
{
    if (entries == 0 || entries > RoomLeft() / sizeof(TaskEvent))
        return nullptr;
    TaskEvent* room = reinterpret_cast<TaskEvent*>(m_block + m_used);
    const size_t bytes = entries * sizeof(TaskEvent);
    m_used += bytes + (kCacheLine - bytes % kCacheLine) % kCacheLine;
    if (m_used > m_size)
        m_used = m_size;
    return room;
}

void EventArena::GiveBack(TaskEvent* first, size_t entries)
{
    if (!Contains(first) || entries == 0)
        return;
    const uintptr_t page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    const uintptr_t limit = reinterpret_cast<uintptr_t>(m_block + m_size);
    const uintptr_t begin = (reinterpret_cast<uintptr_t>(first) + page - 1) & ~(page - 1);
    const uintptr_t end = std::min(reinterpret_cast<uintptr_t>(first + entries), limit) & ~(page - 1);
    if (end > begin)
        madvise(reinterpret_cast<void*>(begin), end - begin, MADV_DONTNEED); // a hint: failure is harmless
}
