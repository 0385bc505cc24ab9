// A shared library with nothing of MAPI in it: what a wrong DLLPathEx may point at.
extern "C" int ForeignLibraryAnswer() {
  return 42;
}
