// placeholder so that the library has a source while the windows are built
namespace ksd_app_placeholder { int unused = 0; }
