// One spelling of the coroutine support types for standard libraries that ship <coroutine> and for older
// ones (the web toolchain's) that ship only <experimental/coroutine>.
#pragma once

#if __has_include(<coroutine>) && (!defined(__clang__) || defined(__cpp_impl_coroutine))
#include <coroutine>
namespace engine::coro {
using std::coroutine_handle;
using std::suspend_always;
using std::suspend_never;
} // namespace engine::coro
#elif __has_include(<experimental/coroutine>)
#include <experimental/coroutine>
namespace engine::coro {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
} // namespace engine::coro
#else
#error "this toolchain has no coroutine support"
#endif
