// Leak checking stays on for our code; memory that system libraries (D-Bus, X11, Mesa, SDL's drivers) keep
// until exit is theirs. Compiled into every test program, so running one directly behaves as under ctest.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libdbus-1.so\n"
           "leak:libX11.so\n"
           "leak:libxcb.so\n"
           "leak:swrast_dri.so\n"
           "leak:libgallium\n"
           "leak:libLLVM\n"
           "leak:libGLX_mesa.so\n"
           "leak:libGLdispatch.so\n"
           "leak:libEGL_mesa.so\n"
           "leak:libSDL2\n"
           "leak:libasound.so\n"
           "leak:libpulse\n"
           "leak:libfluidsynth\n"
           "leak:libglib-2.0.so\n"
           // The loader's own records of a library opened at run time, seen only through thread-local blocks.
           "leak:dl_open_worker_begin\n"
           "leak:add_to_global_resize\n"
           // Held from thread-local storage only, which is not scanned (below): the 2D drawing's colour buffer, kept
           // between calls, the C library's list of thread-local objects to destroy at thread exit, and the
           // loader's last error message, kept until it is asked for again. A fuzz target's leak check runs while
           // they are held.
           "leak:DrawSolidTriangles2D\n"
           "leak:__cxa_thread_atexit_impl\n"
           "leak:_dlerror_run\n";
}

// The GL driver is unloaded when a test's window closes, which can leave its thread-local block in the thread's
// table after the memory is gone; scanning it makes the leak checker itself crash at exit. Thread-local storage is
// therefore not scanned as a root: that can only add reports, never hide a leak.
extern "C" const char* __lsan_default_options()
{
    return "use_tls=0";
}
