// Exported C functions of the native library.
