/*
 * Finds ChangeWindowMessageFilterEx at run time once, keeps it in one replaceable slot, and calls
 * it for each drop message.
 */
#include "shell/DropMessageFilter.h"

namespace kavrin {

namespace {

PFN_CHANGE_WINDOW_MESSAGE_FILTER_EX SystemFilterFunction()
{
    // Looked up, not imported: the program still starts where the function does not exist.
    const HMODULE user32 = ::GetModuleHandleW(L"user32.dll");
    // GetModuleHandleW does not load user32, so the function is found only when user32 is already
    // in the process.
    return user32 ? reinterpret_cast<PFN_CHANGE_WINDOW_MESSAGE_FILTER_EX>(
                        reinterpret_cast<void*>(::GetProcAddress(user32, "ChangeWindowMessageFilterEx")))
                  : nullptr;
}

PFN_CHANGE_WINDOW_MESSAGE_FILTER_EX& FilterFunction()
{
    // Looked up on the first call only; SetMessageFilterFunction later overwrites this same slot.
    static PFN_CHANGE_WINDOW_MESSAGE_FILTER_EX function = SystemFilterFunction();
    return function;
}

} // namespace

bool AllowDropMessages(HWND window)
{
    const PFN_CHANGE_WINDOW_MESSAGE_FILTER_EX filter = FilterFunction();
    if (!filter || !window)
        return false;
    bool allowed = true;
    for (const UINT message : kDropMessages)
        allowed = filter(window, message, MSGFLT_ALLOW, nullptr) && allowed;
    return allowed;
}

PFN_CHANGE_WINDOW_MESSAGE_FILTER_EX SetMessageFilterFunction(PFN_CHANGE_WINDOW_MESSAGE_FILTER_EX function)
{
    const PFN_CHANGE_WINDOW_MESSAGE_FILTER_EX previous = FilterFunction();
    FilterFunction() = function;
    return previous;
}

} // namespace kavrin
