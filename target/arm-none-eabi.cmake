# Cross-compilation for the instrument's STM32F4 (Cortex-M4F) with Debian's gcc-arm-none-eabi,
# newlib-nano and its libstdc++. Used by scripts/target.sh; the images are defined in
# target/CMakeLists.txt.
set(CMAKE_SYSTEM_NAME Generic)
set(CMAKE_SYSTEM_PROCESSOR arm)

set(CMAKE_C_COMPILER arm-none-eabi-gcc)
set(CMAKE_CXX_COMPILER arm-none-eabi-g++)
# The compiler checks link a program, which needs start-up code; a static library does not.
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)

set(CMAKE_BUILD_TYPE MinSizeRel CACHE STRING "Optimise for size, as the chip's flash requires")

# newlib-nano's headers and libraries; no exceptions and no RTTI in firmware; every function and
# object in a section of its own, so that the linker drops what nothing references.
# -Wno-psabi: GCC notes that it passes some standard-library types as GCC 7.1 does; nothing here
# is linked against code built by an older compiler.
set(KELVO_ARM_FLAGS "-mcpu=cortex-m4 -mthumb -mfloat-abi=hard -mfpu=fpv4-sp-d16 --specs=nano.specs")
set(CMAKE_C_FLAGS_INIT "${KELVO_ARM_FLAGS} -ffunction-sections -fdata-sections -Werror")
set(CMAKE_CXX_FLAGS_INIT
    "${KELVO_ARM_FLAGS} -ffunction-sections -fdata-sections -fno-exceptions -fno-rtti -Wno-psabi -Werror")
# Floating-point conversions in newlib-nano's printf are linked in only on request; the SCPI
# replies need them.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-nostartfiles -Wl,--gc-sections -u _printf_float")

set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
