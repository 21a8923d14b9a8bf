program LUOLA;
uses crt;
var
nappi:char;
paikka:integer;
label 1,2;
procedure P0;
 begin
textbackground(1);
(*!Voit lis„t„ t„h„n Kuvan ja/tai musiikkikappaleen!*)
textcolor(14);textbackground(1);
writeln('Olet luolan suulla.');
textcolor(7);textbackground(0);
writeln(' ');
textcolor(7);textbackground(0);
writeln('Sis„lt„ kuuluu „„ni„.');
writeln(' ');
WRITELN(' '); 
textcolor(12);
write('A)');
textcolor(11);
write('  Mene sis„„n.');
WRITELN(' '); 
textcolor(7);
write('B)');
textcolor(7);
write('  L„hde kotiin.');
nappi:=readkey;
nappi:=upcase(nappi);
if nappi='A' then
 paikka:=1;
if nappi='B' then
 paikka:=999;
writeln('');
textcolor(15);
textbackground(1);
writeln('================================================================================');
writeln('');
end;(*proseduurin*)
procedure P1;
 begin
textbackground(1);
(*!Voit lis„t„ t„h„n Kuvan ja/tai musiikkikappaleen!*)
textcolor(14);textbackground(1);
writeln('Luolassa on pime„„.');
writeln(' ');
WRITELN(' '); 
textcolor(12);
write('A)');
textcolor(11);
write('  Palaa ulos.');
nappi:=readkey;
nappi:=upcase(nappi);
if nappi='A' then
 paikka:=0;
writeln('');
textcolor(15);
textbackground(1);
writeln('================================================================================');
writeln('');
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
