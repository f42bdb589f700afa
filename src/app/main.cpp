// The program entry; replaced by the start-up once the main window exists.
int main() { return 0; }
