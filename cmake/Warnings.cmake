# Our own code is warning-free; JUCE's sources are compiled with warnings off.
function(halvora_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wshadow -Wno-unused-parameter)
endfunction()
