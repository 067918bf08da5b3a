# Carries files in a program's own file as the resources of EmbeddedResources.h:
#   embed_resources(TARGET <program> NAME <symbol prefix> ENTRIES <type> <id> <file> ...)
# writes a source of the program that holds each file (.incbin) and hands the table over at
# start-up; the program is built again when a file changes.
function(embed_resources)
    cmake_parse_arguments(PARSE_ARGV 0 arg "" "TARGET;NAME" "ENTRIES")
    set(entries ${arg_ENTRIES})
    set(assembly "")
    set(declarations "")
    set(table "")
    set(files "")
    set(index 0)
    while(entries)
        list(POP_FRONT entries type id file)
        list(APPEND files ${file})
        set(symbol "${arg_NAME}_${index}")
        string(APPEND assembly "    \"${symbol}:\\n.incbin \\\"${file}\\\"\\n${symbol}_end:\\n.balign 16\\n\"\n")
        string(APPEND table "    {\"${type}\", ${id}, {${symbol}, ${symbol}_end}},\n")
        string(APPEND declarations
               "extern \"C\" const unsigned char ${symbol}[] HIDDEN, ${symbol}_end[] HIDDEN;\n")
        math(EXPR index "${index} + 1")
    endwhile()

    set(content
"// Written by the build (platform/EmbeddedResources.cmake): the resources carried in
// ${arg_TARGET}'s own file.
#include \"platform/EmbeddedResources.h\"

// The labels below are this file's own.
#define HIDDEN __attribute__((visibility(\"hidden\")))

__asm__(\".pushsection .rodata.${arg_NAME},\\\"a\\\"\\n.balign 16\\n\"
${assembly}    \".popsection\\n\");

${declarations}
namespace {

const platform::EmbeddedResource kResources[] = {
${table}};

[[maybe_unused]] const bool kHandedOver = (platform::SetEmbeddedResources(kResources), true);

} // namespace
")
    # One copy per program: a generated source shared by two targets would tie their builds.
    set(source ${CMAKE_BINARY_DIR}/embedded/${arg_TARGET}_resources.cpp)
    file(GENERATE OUTPUT ${source} CONTENT "${content}")
    target_sources(${arg_TARGET} PRIVATE ${source})
    set_source_files_properties(${source} TARGET_DIRECTORY ${arg_TARGET}
        PROPERTIES GENERATED TRUE OBJECT_DEPENDS "${files}")
endfunction()
