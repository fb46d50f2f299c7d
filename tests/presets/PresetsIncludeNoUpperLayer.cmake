# The preset library reaches its owner only through PresetHost: no file in
# src/presets includes a header of the processor, the editor or the plug-in.
file(GLOB sources "${SOURCE_DIR}/src/presets/*")
set(offenders "")
foreach(source IN LISTS sources)
    file(STRINGS "${source}" lines REGEX "#include[ \t]*\"(processor|editor|plugin)/")
    if(lines)
        list(APPEND offenders "${source}")
    endif()
endforeach()
if(offenders)
    message(FATAL_ERROR "src/presets includes a header of a layer above it: ${offenders}")
endif()
