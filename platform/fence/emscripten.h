// Found first by everything above the form layer (see platform/CMakeLists.txt): the page's
// runtime is the browser layer's alone, and nothing above it calls into the page.
#error "above platform/ the page's runtime is not used: that is platform/web/'s"
