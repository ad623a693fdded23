
¨
sample.protosample"0
Item
name (	Rname
count (Rcount"V
Player
name (	Rname
level (Rlevel"
items (2.sample.ItemRitemsbproto3