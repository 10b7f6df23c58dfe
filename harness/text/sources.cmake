target_sources(harness_library PRIVATE
  text/json_string.cpp
  text/numbers.cpp
  text/quoted.cpp
  text/utf8_repair.cpp
  text/xml_text.cpp
)
