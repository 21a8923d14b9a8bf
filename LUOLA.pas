program LUOLA;
uses crt;
var
nappi:char;
paikka:integer;
label 1,2;
begin (*P„„ohjelma*)
 (*!Voit lis„t„ t„h„n alkuvalikon!*)
1:
if paikka=999 then
goto 2;
goto 1;
2:
end. 
