#pragma once
// The GL driver (Mesa's llvmpipe among them) keeps a few allocations for the
// whole process. While one of these guards lives, the leak checker of
// sanitizer builds looks away; elsewhere it is nothing.
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace nw {

#if defined(__SANITIZE_ADDRESS__)
struct DriverAllocations {
    DriverAllocations() { __lsan_disable(); }
    ~DriverAllocations() { __lsan_enable(); }
    DriverAllocations(const DriverAllocations&) = delete;
    DriverAllocations& operator=(const DriverAllocations&) = delete;
};
#else
struct DriverAllocations {};
#endif

}  // namespace nw
