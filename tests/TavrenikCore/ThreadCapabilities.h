// Lets a test see the permission errors an ordinary user gets while it runs
// as root: drops capabilities from the calling thread's effective set (Linux
// keeps them per thread) and puts them back at the end of the scope.
#pragma once

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <initializer_list>

namespace TestSupport
{

class ScopedCapabilityDrop
{
public:
    explicit ScopedCapabilityDrop(std::initializer_list<int> capabilities)
    {
        m_header.version = _LINUX_CAPABILITY_VERSION_3;
        m_header.pid = 0;
        if (::syscall(SYS_capget, &m_header, m_saved) != 0)
            return;
        __user_cap_data_struct lowered[2] = {m_saved[0], m_saved[1]};
        for (int capability : capabilities)
            lowered[capability / 32].effective &= ~(1u << (capability % 32));
        m_dropped = ::syscall(SYS_capset, &m_header, lowered) == 0;
    }
    ~ScopedCapabilityDrop()
    {
        if (m_dropped)
            ::syscall(SYS_capset, &m_header, m_saved);
    }
    ScopedCapabilityDrop(const ScopedCapabilityDrop&) = delete;
    ScopedCapabilityDrop& operator=(const ScopedCapabilityDrop&) = delete;

    bool Dropped() const { return m_dropped; }

private:
    __user_cap_header_struct m_header{};
    __user_cap_data_struct m_saved[2]{};
    bool m_dropped = false;
};

} // namespace TestSupport
