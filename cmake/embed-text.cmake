# cmake -DFROM=text.txt -DTO=text.cc -DNAME=kText -P embed-text.cmake: a C++
# source that defines `extern const char NAME[]` as the whole text of FROM,
# a raw string literal (the text must not hold its closing delimiter).
file(READ "${FROM}" text)
string(FIND "${text}" ")gn_embedded\"" clash)
if(NOT clash EQUAL -1)
  message(FATAL_ERROR "${FROM} holds the closing delimiter of the raw string")
endif()
file(WRITE "${TO}.new" "// Made from ${FROM} by cmake/embed-text.cmake: do not edit.\n"
  "extern const char ${NAME}[];\n"
  "const char ${NAME}[] = R\"gn_embedded(${text})gn_embedded\";\n")
file(RENAME "${TO}.new" "${TO}")
