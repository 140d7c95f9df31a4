// A libVornNet.so without PostVornHttps: the loader must find the library, miss the export
// and go on without a crash.
extern "C" int PostVornHttpsMissing(const char*, int, char*, int*) { return 0; }
