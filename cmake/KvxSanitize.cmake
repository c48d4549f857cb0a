# AddressSanitizer and UndefinedBehaviorSanitizer over every target
# (KVX_SANITIZE), ThreadSanitizer (KVX_TSAN), and the libFuzzer
# instrumentation of the fuzz build (KVX_FUZZ, clang only). Included before
# any target is made.
set(kvx_sanitizer_flags
  -fsanitize=address,undefined,float-cast-overflow
  -fno-sanitize-recover=all
  -fno-omit-frame-pointer)

if(KVX_SANITIZE OR KVX_FUZZ)
  add_compile_options(${kvx_sanitizer_flags})
  add_link_options(${kvx_sanitizer_flags})
endif()

if(KVX_TSAN)
  if(KVX_SANITIZE OR KVX_FUZZ)
    message(FATAL_ERROR "KVX_TSAN cannot be combined with KVX_SANITIZE or KVX_FUZZ")
  endif()
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
  # Tests that start other programs skip that part: this runtime fails an
  # internal check when Qt forks from a process with threads.
  add_compile_definitions(KVX_TSAN)
endif()

if(KVX_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "KVX_FUZZ needs clang (libFuzzer): configure with CXX=clang++")
  endif()
  # The library is instrumented for coverage; only the fuzz programs link
  # libFuzzer's main. Sized deallocation is standard C++ that clang before
  # 19 leaves off unless asked.
  add_compile_options(-fsanitize=fuzzer-no-link -fsized-deallocation)
endif()
