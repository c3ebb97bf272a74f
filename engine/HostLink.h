// A run's way to its window that the window can cut: once cut, the run reaches nothing of the
// window's, whatever it is doing then. Shared by the run and the window.
#pragma once
#include <mutex>

namespace kavrin {

template <class Host>
class CHostLink {
public:
    explicit CHostLink(Host* host) : m_pHost(host) {}
    CHostLink(const CHostLink&) = delete;
    CHostLink& operator=(const CHostLink&) = delete;

    // Calls fn(host) unless the link is cut; false when it was. The host's operations must
    // never wait for the window's thread: the window may be cutting the link meanwhile.
    template <class Fn>
    bool Call(Fn&& fn)
    {
        const std::lock_guard<std::mutex> hold(m_lock);
        if (!m_pHost)
            return false;
        fn(*m_pHost);
        return true;
    }
    // From now on Call does nothing; returns once no call is under way.
    void Cut()
    {
        const std::lock_guard<std::mutex> hold(m_lock);
        m_pHost = nullptr;
    }

private:
    std::mutex m_lock;
    Host* m_pHost;
};

} // namespace kavrin
