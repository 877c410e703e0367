// Owns the precompiled header that every test executable reuses; it runs no tests.
int main() {
  return 0;
}
