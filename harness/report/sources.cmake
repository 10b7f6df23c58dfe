target_sources(harness PRIVATE
)
