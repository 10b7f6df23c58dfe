target_sources(harness_library PRIVATE
  internal/text/json_string.cpp
  internal/text/numbers.cpp
  internal/text/quoted.cpp
  internal/text/utf8_repair.cpp
  internal/text/value_text.cpp
  internal/text/xml_text.cpp
)
