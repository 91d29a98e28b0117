// Found first by everything above the form layer (see platform/CMakeLists.txt): the
// Windows API is the Win32 layer's alone, and nothing above it names a native type.
#error "above platform/ the Windows API is not used: that is platform/win32/'s"
