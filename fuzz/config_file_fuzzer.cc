// The configuration file from arbitrary bytes: whatever the lines, the
// configured name keeps its bound.
#include <string.h>

#include "2_data/config.h"
#include "fuzz_host.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::PrivateDirectory inside;
  fuzz::StartFresh();
  fuzz::WriteFile(data::kConfigFile, data, size);
  data::LoadConfig();
  fuzz::Require(strlen(data::config.configName) <= data::kConfigNameMax,
                "a configured name beyond its bound");
  return 0;
}
