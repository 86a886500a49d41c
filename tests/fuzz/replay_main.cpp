// The fuzz target without the fuzzer, for builds with any compiler: the seed
// inputs, then inputs made of their pieces and random bytes, from a fixed seed.
//
//   key_decoder_replay SEED_FILE... [--made N]
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

void Run(const std::string& input) {
  LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
}

// Up to eight pieces, each a seed's slice or a random byte.
std::string Made(const std::vector<std::string>& seeds, std::mt19937_64& random) {
  std::string input(1, static_cast<char>(random()));
  for (auto pieces = random() % 8; pieces > 0; --pieces) {
    const std::string& seed = seeds[random() % seeds.size()];
    const std::size_t from = seed.empty() ? 0 : random() % seed.size();
    input += random() % 4 == 0 ? std::string(1, static_cast<char>(random()))
                               : seed.substr(from, random() % 8);
  }
  return input;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> seeds;
  long made = 200000;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--made") == 0 && i + 1 < argc) {
      made = std::atol(argv[++i]);
      continue;
    }
    std::ifstream file(argv[i], std::ios::binary);
    if (!file) {
      std::fprintf(stderr, "key_decoder_replay: cannot read %s\n", argv[i]);
      return 2;
    }
    seeds.emplace_back(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  }
  if (seeds.empty()) {
    std::fprintf(stderr, "usage: key_decoder_replay SEED_FILE... [--made N]\n");
    return 2;
  }
  for (const std::string& seed : seeds) Run(seed);
  std::mt19937_64 random(1);
  for (long n = 0; n < made; ++n) Run(Made(seeds, random));
  std::printf("key_decoder_replay: %zu seeds and %ld made inputs, all sound\n", seeds.size(), made);
  return 0;
}
