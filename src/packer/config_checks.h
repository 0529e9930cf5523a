#pragma once
// The checks orvout makes of the loaded configuration before it touches any mail: the paths it
// needs are set and exist, and the bad-message board is defined. Fatal 250 on the first failure.
namespace orv {

void checkPackerConfig();

}  // namespace orv
