// The key decoder on any bytes at any pace: it never gives more keys than it
// was given bytes, its waits are never negative, and however it was left,
// after a long pause it is back at rest and a typed "q" is just "q".

#include "fuzz_support.hpp"
#include "platform/key_decoder.hpp"

using lineforge::fuzzing::Check;
using lineforge::platform::Key;
using lineforge::platform::KeyDecoder;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  FuzzedDataProvider data(bytes, size);
  KeyDecoder decoder(data.ConsumeIntegralInRange<int>(0, 200));
  std::size_t fed = 0;
  std::size_t keys = 0;
  const auto drain = [&] {
    while (decoder.Next()) ++keys;
  };
  while (data.remaining_bytes() > 0) {
    switch (data.ConsumeIntegralInRange<int>(0, 3)) {
      case 0:
      case 1: {
        const std::string chunk = data.ConsumeRandomLengthString(16);
        fed += chunk.size();
        if (data.ConsumeBool()) {
          decoder.FeedLate(chunk);
        } else {
          decoder.Feed(chunk);
        }
        break;
      }
      case 2: decoder.Elapsed(data.ConsumeIntegralInRange<int>(-5, 3000)); break;
      default: drain(); break;
    }
    if (const auto wait = decoder.MillisecondsUntilTimeout()) Check(*wait >= 0, "a negative wait");
  }
  drain();
  Check(keys <= fed, "more keys than bytes");

  decoder.Elapsed(1'000'000);
  drain();
  Check(!decoder.MillisecondsUntilTimeout(), "still waiting after a long pause");
  decoder.Feed('q');
  decoder.Elapsed(1'000'000);
  const auto q = decoder.Next();
  Check(q && *q == Key::Character('q'), "a q typed after a long pause is not q");
  Check(!decoder.Next(), "a q typed after a long pause gave more");
  return 0;
}
