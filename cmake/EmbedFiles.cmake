# cmake -DOUTPUT=FILE.cpp -DSYMBOL=NAME -DFILES="a;b;..." -P EmbedFiles.cmake
# Writes a C++ source that holds the files' bytes, so that a program carries them wherever it runs:
#   const TEmbeddedFile NAME[] = { { "a", "<bytes of a>", size }, ... };
#   const std::size_t NAMECount;
# Each name is the file's name without its folder and its last extension.
set(content "// Made at build time by cmake/EmbedFiles.cmake: do not edit.\n")
string(APPEND content "#include \"document/EmbeddedFile.h\"\n\n")
set(rows "")
set(index 0)
foreach(path IN LISTS FILES)
  file(READ "${path}" hex HEX)
  string(LENGTH "${hex}" digits)
  math(EXPR size "${digits} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," bytes "${hex}")
  string(APPEND content "static const char file${index}[] = { ${bytes}'\\0' };\n")
  get_filename_component(name "${path}" NAME_WLE)
  string(APPEND rows "    { \"${name}\", file${index}, ${size} },\n")
  math(EXPR index "${index} + 1")
endforeach()
string(APPEND content "\nextern const TEmbeddedFile ${SYMBOL}[] = {\n${rows}};\n")
string(APPEND content "extern const std::size_t ${SYMBOL}Count = ${index};\n")
file(WRITE "${OUTPUT}.new" "${content}")
file(COPY_FILE "${OUTPUT}.new" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.new")
