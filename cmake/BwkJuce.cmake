# The JUCE modules are compiled once into a static library that the core library,
# the plug-in, the tools and the tests share. Its include paths and definitions are
# re-exported so that consumers see the modules exactly as they were compiled.

set(BWK_JUCE_DEFINITIONS
    JUCE_WEB_BROWSER=0
    JUCE_USE_CURL=0
    JUCE_USE_FLAC=0
    JUCE_USE_OGGVORBIS=0
    JUCE_VST3_CAN_REPLACE_VST2=0
    JUCE_DISPLAY_SPLASH_SCREEN=0
    JUCE_REPORT_APP_USAGE=0
    JUCE_STRICT_REFCOUNTEDPOINTER=1
    JUCE_SILENCE_XCODE_15_LINKER_WARNING=1)

# bwk_add_juce_library (name [HOST_VST3] [HOST_LV2])
function(bwk_add_juce_library name)
    cmake_parse_arguments(ARG "HOST_VST3;HOST_LV2" "" "" ${ARGN})
    add_library(${name} STATIC)
    target_link_libraries(${name}
        PRIVATE juce::juce_audio_utils juce::juce_audio_formats
        PUBLIC juce::juce_recommended_config_flags juce::pkgconfig_JUCE_IMG_LINUX_DEPS)
    target_compile_definitions(${name} PUBLIC ${BWK_JUCE_DEFINITIONS})
    if(ARG_HOST_VST3)
        target_compile_definitions(${name} PUBLIC JUCE_PLUGINHOST_VST3=1)
    else()
        target_compile_definitions(${name} PUBLIC JUCE_PLUGINHOST_VST3=0)
    endif()
    if(ARG_HOST_LV2)
        target_compile_definitions(${name} PUBLIC JUCE_PLUGINHOST_LV2=1)
    endif()
    target_include_directories(${name} INTERFACE
        $<TARGET_PROPERTY:${name},INCLUDE_DIRECTORIES>)
    target_compile_definitions(${name} INTERFACE
        $<TARGET_PROPERTY:${name},COMPILE_DEFINITIONS>)
    # JUCE's module sources are not ours to keep warning-free.
    set_target_properties(${name} PROPERTIES COMPILE_WARNING_AS_ERROR OFF)
    target_compile_options(${name} PRIVATE -w)
endfunction()

bwk_add_juce_library(bwk_juce)

# JUCE writes an LV2 bundle's TTL files at build time with juce_lv2_helper. Debian's
# package ships that helper prebuilt (juce::juce_lv2_helper) instead of its source
# target; under the plain name JUCE uses it rather than building its own.
if(TARGET juce::juce_lv2_helper AND NOT TARGET juce_lv2_helper)
    add_executable(juce_lv2_helper ALIAS juce::juce_lv2_helper)
endif()

# Flags for our own code.
add_library(bwk_warnings INTERFACE)
target_compile_options(bwk_warnings INTERFACE -Wall -Wextra -Wshadow -Wno-unused-parameter)
