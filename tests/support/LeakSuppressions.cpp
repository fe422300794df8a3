// Leak reports that are not ours, for test programs built with
// AddressSanitizer: linked into every test program of such a build.
//  - OpenSSL keeps per-thread state for each thread that made a TLS
//    connection and frees it only when that thread ends.
//  - Qt's offscreen platform plugin never frees its screens and their
//    objects at application exit, and fontconfig keeps its caches when a
//    program ends with exit() while windows are open.
//  - QtWebKit keeps its JavaScript engine's and page caches' memory for the
//    life of the process.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libcrypto.so\n"
           "leak:libqoffscreen.so\n"
           "leak:libfontconfig.so\n"
           "leak:libQt5WebKit.so\n";
}
