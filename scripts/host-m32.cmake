# A host build whose types have the chip's sizes: 4-byte pointers, size_t and long, as on the
# Cortex-M4 (scripts/test-m32.sh). Its heap figures are the chip's bytes. SSE2 arithmetic, so
# that doubles are computed as the IEEE doubles of the 64-bit build and of the chip, not with
# the x87's extended precision. Libraries come from Debian's i386 packages (scripts/setup.sh).
set(KELVO_M32_FLAGS "-m32 -msse2 -mfpmath=sse")
set(CMAKE_C_FLAGS_INIT "${KELVO_M32_FLAGS}")
set(CMAKE_CXX_FLAGS_INIT "${KELVO_M32_FLAGS}")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-m32")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-m32")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-m32")
set(CMAKE_LIBRARY_ARCHITECTURE i386-linux-gnu)
set(ENV{PKG_CONFIG_LIBDIR} "/usr/lib/i386-linux-gnu/pkgconfig:/usr/share/pkgconfig")
