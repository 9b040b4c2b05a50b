# Turns a file into a C++ source that holds its bytes:
#   cmake -DINPUT=picture.png -DOUTPUT=picture.cpp -DNAME=kPicture -P EmbedFile.cmake
# defines `const unsigned char NAME[]` and `const std::size_t NAMESize`.
file(READ "${INPUT}" hex HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "((0x..,){32})" "\\1\n" bytes "${bytes}")
file(WRITE "${OUTPUT}" "// Generated from ${INPUT}; do not edit.\n#include <cstddef>\n\n"
     "extern const unsigned char ${NAME}[];\nextern const std::size_t ${NAME}Size;\n\n"
     "const unsigned char ${NAME}[] = {\n${bytes}\n};\n"
     "const std::size_t ${NAME}Size = sizeof(${NAME});\n")
