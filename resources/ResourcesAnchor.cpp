// The resources library needs at least one source of its own; the compiled
// resources themselves come from qt_add_resources.
namespace tvm {
int resourcesAnchor() { return 0; }
}  // namespace tvm
