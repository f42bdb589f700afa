namespace tvm_test { int anchor() { return 0; } }
