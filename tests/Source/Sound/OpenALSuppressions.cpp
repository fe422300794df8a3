// ThreadSanitizer reports that are not ours, for the tests that run the real
// OpenAL Soft device: the library is not instrumented, and its mixer thread
// hands property updates over through lock-free atomics that the sanitizer
// cannot see, so every such hand-over looks like a race inside the library.
extern "C" const char* __tsan_default_suppressions()
{
    return "race:libopenal.so\n";
}
