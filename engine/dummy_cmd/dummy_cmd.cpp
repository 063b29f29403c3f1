// Stands where the engine's processes look for a command interpreter (ComSpec): runs nothing.
int main() { return 0; }
