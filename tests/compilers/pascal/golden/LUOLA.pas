program LUOLA;
uses crt;
var
nappi:char;
paikka:integer;
label 1,2;
procedure P0;
 begin
ClrScr;
(*!Voit lis„t„ t„h„n Kuvan ja/tai musiikkikappaleen!*)
writeln('Olet luolan suulla.');
writeln(' ');
writeln('Sis„lt„ kuuluu „„ni„.');
writeln(' ');
WRITELN(' '); 
write('A)');
write('  Mene sis„„n.');
WRITELN(' '); 
write('B)');
write('  L„hde kotiin.');
nappi:=readkey;
nappi:=upcase(nappi);
if nappi='A' then
 paikka:=1;
if nappi='B' then
 paikka:=999;
end;(*proseduurin*)
procedure P1;
 begin
ClrScr;
(*!Voit lis„t„ t„h„n Kuvan ja/tai musiikkikappaleen!*)
writeln('Luolassa on pime„„.');
writeln(' ');
WRITELN(' '); 
write('A)');
write('  Palaa ulos.');
nappi:=readkey;
nappi:=upcase(nappi);
if nappi='A' then
 paikka:=0;
end;(*proseduurin*)
begin (*P„„ohjelma*)
 (*!Voit lis„t„ t„h„n alkuvalikon!*)
1:
if paikka=0 then
 P0;
if paikka=1 then
 P1;
if paikka=999 then
goto 2;
goto 1;
2:
end. 
