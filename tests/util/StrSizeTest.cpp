// Lengths that m_nLength (an int) cannot hold: the string refuses them through
// its assertion path and stops, instead of keeping a wrapped length. No test
// allocates two gigabytes: appending fakes the lengths through the protected
// member, and the long C string is one small buffer mapped again and again.
#include "util/Str.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <sys/mman.h>
#include <unistd.h>

namespace {

// A string that claims a length its small buffer was never sized for; only
// Append's size computation reads it before refusing.
class ClaimedLengthStr : public CStr {
public:
    ClaimedLengthStr(const char* text, int claimedLength) : CStr(text) { m_nLength = claimedLength; }
};

// A NUL-terminated C string of more than INT_MAX bytes that takes a few
// megabytes of memory: one buffer of 'a's mapped at consecutive addresses,
// then one page of 'a's ending in the NUL.
class HugeCString {
public:
    HugeCString()
    {
        const size_t chunk = size_t(1) << 20;
        const size_t chunks = (size_t(INT_MAX) + 1) / chunk;
        const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
        m_size = chunks * chunk + page;
        void* base = mmap(nullptr, m_size, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        if (base == MAP_FAILED)
            return;
        m_base = static_cast<char*>(base);
        const int fd = memfd_create("huge-c-string", 0);
        if (fd < 0 || ftruncate(fd, static_cast<off_t>(chunk)) != 0)
            return;
        void* first = mmap(m_base, chunk, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_FIXED, fd, 0);
        if (first == MAP_FAILED)
            return;
        std::memset(m_base, 'a', chunk);
        for (size_t i = 1; i < chunks; ++i)
            if (mmap(m_base + i * chunk, chunk, PROT_READ, MAP_SHARED | MAP_FIXED, fd, 0) == MAP_FAILED)
                return;
        close(fd);
        char* tail = m_base + chunks * chunk;
        if (mmap(tail, page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0) == MAP_FAILED)
            return;
        std::memset(tail, 'a', page - 1);
        tail[page - 1] = '\0';
        m_ready = true;
    }
    ~HugeCString()
    {
        if (m_base)
            munmap(m_base, m_size);
    }
    bool Ready() const { return m_ready; }
    const char* Get() const { return m_base; }
    size_t Length() const { return m_size - 1; }

private:
    char* m_base = nullptr;
    size_t m_size = 0;
    bool m_ready = false;
};

// The assertion report of the default platform UI, on stderr.
const char* const kRefused = "Assertion failed: nLength <= INT_MAX";

} // namespace

TEST(StrSizeDeathTest, AppendPastIntMaxIsRefused)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const ClaimedLengthStr left("left", INT_MAX / 2 + 1);
    const ClaimedLengthStr right("right", INT_MAX / 2 + 1);
    EXPECT_DEATH(
        {
            CStr s(left);
            s.Append(right);
        },
        kRefused);
}

TEST(StrSizeDeathTest, ConstructionAndAssignmentFromALongerCStringAreRefused)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    HugeCString huge;
    if (!huge.Ready())
        GTEST_SKIP() << "the address space for a C string of more than INT_MAX bytes is not there";
    ASSERT_GT(huge.Length(), size_t(INT_MAX));
    EXPECT_DEATH({ CStr s(huge.Get()); }, kRefused);
    EXPECT_DEATH(
        {
            CStr s("short");
            s = huge.Get();
        },
        kRefused);
}
