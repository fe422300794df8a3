// A shared library linked without a GNU build-id, which the crash tests load
// to see how the module list shows such a module.
extern "C" int CrashNoBuildIdValue()
{
    return 7;
}
