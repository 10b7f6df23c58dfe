target_sources(harness PRIVATE
  text/quoted.cpp
  text/utf8_repair.cpp
  text/json_string.cpp
  text/xml_text.cpp
)
