# cmake -DFROM=a.txt -DTO=b.txt -P dos-line-ends.cmake: a copy of a text file
# with DOS line ends (CR LF), for the Windows release folder.
file(READ "${FROM}" text)
string(REPLACE "\r\n" "\n" text "${text}")
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE "${TO}" "${text}")
