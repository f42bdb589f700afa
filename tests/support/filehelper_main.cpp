// Placeholder replaced by the file-layer tests' helper process.
int main() { return 0; }
