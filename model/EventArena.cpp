#include "model/EventArena.h"

#include <cstdlib>
#include <limits>
#include <sys/mman.h>

namespace {

constexpr size_t kCacheLine = 64;

} // namespace

std::shared_ptr<EventArena> EventArena::Create(size_t entries)
{
    if (entries == 0 || entries > (std::numeric_limits<size_t>::max() - kLargePage) / sizeof(TaskEvent))
        return nullptr;
    const size_t size = (entries * sizeof(TaskEvent) + kLargePage - 1) / kLargePage * kLargePage;
    void* block = std::aligned_alloc(kLargePage, size);
    if (!block)
        return nullptr;
#ifdef MADV_HUGEPAGE
    madvise(block, size, MADV_HUGEPAGE); // a hint: failure is harmless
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
