// Not measured yet.
int main() { return 0; }
